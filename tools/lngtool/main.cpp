// lngtool: writes and reads the language blocks appended to the program files.
#include <iostream>
#include <string>
#include <vector>

#include "lngtool_lib.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
  // Byte for byte the same output as on Linux: UTF-8, lines ending in LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(WideToUtf8(argv[i]));
  return RunLngTool(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunLngTool(args, std::cout, std::cerr);
}
#endif
