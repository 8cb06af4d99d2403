// libFuzzer target: the language block reader over whole file contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "langblock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const StringList sentinel = {L"sentinel"};
  for (int mode = 0; mode < 4; ++mode) {
    StringList target = sentinel;
    const bool ok = LoadLanguageBlockFromMemory(data, size, target, mode & 1, mode & 2);
    // On failure the target is untouched; on success it never holds more text than the file.
    if (!ok && target != sentinel) std::abort();
    if (ok) {
      size_t units = 0;
      for (const auto& line : target) units += line.size();
      if (units * 2 > size) std::abort();
    }
  }
  // The tool's locator must agree with the reader whenever it finds a block.
  size_t offset = 0;
  if (FindLanguageBlock(data, size, offset)) {
    StringList target;
    if (offset > size || !LoadLanguageBlockFromMemory(data, size, target, true, false)) std::abort();
  }
  return 0;
}
