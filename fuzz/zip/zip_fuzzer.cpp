// Whole archives from outside: the directory reader and the extraction of every entry (decrypt,
// inflate, checks) must survive any bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "entry_names.h"
#include "posix_files.h"
#include "zip_archive.h"

namespace {

struct NullSink : DataSink {
  void Write(const uint8_t*, size_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One archive object for all runs, as a program keeps one: its block buffers are made once.
  static ZipArchive zip(PosixArchiveFiles());
  if (!zip.Open(std::make_unique<MemorySource>(std::vector<uint8_t>(data, data + size))).ok()) return 0;
  // Entries may share their data; a few are enough to reach every path.
  const size_t n = zip.Count() < 16 ? zip.Count() : 16;
  for (size_t i = 0; i < n; ++i) {
    UnsafeNameReason(zip.EntryName(i));
    EntryFileName(zip.EntryName(i));
    NullSink sink;
    zip.ExtractTo(i, "pw", sink);
  }
  return 0;
}
