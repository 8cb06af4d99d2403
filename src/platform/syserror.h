// The system's own text for an error code, for the messages of AppError.
#pragma once
#include <windows.h>

#include <string>

// "<system text> (<code>)"; a Win32 error code as GetLastError gives it.
std::wstring SystemErrorText(DWORD code);

// The same for a COM result, the code in hexadecimal.
std::wstring ComErrorText(HRESULT result);
