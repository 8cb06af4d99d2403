// The uninstaller's product settings: those both programs share.
#pragma once
#include "product_settings.h"

// The uninstaller's own files in its folder are the script it replays (ScriptFileName) and its
// language file (UninstallTexts); the replay never deletes, moves or overwrites them, nor the
// running program file, and removes them itself once the installation is undone.
