// Setup's product settings. They live with the installation engine, the one place where they
// change; only the engine is built with the archive password.
#pragma once
#include "product_settings.h"
