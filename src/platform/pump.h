// Long work lets pending window messages through at fixed points. The program installs its
// ProcessMessages here; until then the pump does nothing.
#pragma once
#include <functional>

void SetMessagePump(std::function<void()> pump);
void PumpMessages();
