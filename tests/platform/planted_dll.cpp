// A DLL that lies beside the test program, where a planted DLL would lie beside Setup.exe.
#include <windows.h>

extern "C" __declspec(dllexport) int ZvPlanted() { return 42; }
