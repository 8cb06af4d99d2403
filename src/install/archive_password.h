// The password of the data archive's entries: a build setting (ZV_ARCHIVE_PASSWORD), kept out of
// the sources; only the installation engine is built with it.
#pragma once

extern const wchar_t* const ArchivePassword;
