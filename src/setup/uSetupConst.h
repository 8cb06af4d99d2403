// Setup's product settings: those both programs share.
#pragma once
#include "product_settings.h"
