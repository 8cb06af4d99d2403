#include "archive_password.h"

#ifndef ZV_ARCHIVE_PASSWORD
#error "ZV_ARCHIVE_PASSWORD is set by the build (CMake cache variable of the same name)"
#endif

const wchar_t* const ArchivePassword = L"" ZV_ARCHIVE_PASSWORD;
