#include "entry_reader.h"

#include <zlib.h>

#include "archive_texts.h"
#include "read_ahead.h"
#include "zip_format.h"

using namespace zipfmt;

// A raw deflate stream (no zlib header), reused from entry to entry.
struct ReaderScratch::Inflater {
  z_stream z{};
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
  bool Reset() {
    if (!ready) {
      ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;
      return ready;
    }
    return inflateReset(&z) == Z_OK;
  }
};

namespace {

// Hands the data on to the sink, stopping at the stated size and summing the CRC.
class CheckedOutput {
 public:
  CheckedOutput(DataSink& sink, const ZipEntry& entry) : sink_(sink), entry_(entry) {}
  void Write(const uint8_t* data, size_t length) {
    if (length == 0) return;
    // Stop at once when the data grows past the stated size, before it fills a disk.
    if (length > entry_.uncompressedSize - total_) throw SizeError(total_ + length);
    crc_ = uint32_t(crc32(crc_, data, uInt(length)));
    total_ += length;
    sink_.Write(data, length);
  }
  void Finish() {
    if (total_ != entry_.uncompressedSize) throw SizeError(total_);
    if (crc_ != entry_.crc)
      throw ArchiveError(ZipStatus::CrcMismatch,
                         ArchiveMessage(Encrypted() ? ArchiveText::CrcWrongEncrypted : ArchiveText::CrcWrong, {entry_.name}));
  }
  ArchiveError SizeError(uint64_t got) const {
    const std::wstring stated = std::to_wstring(entry_.uncompressedSize);
    return ArchiveError(ZipStatus::SizeMismatch,
                        got > entry_.uncompressedSize
                            ? ArchiveMessage(ArchiveText::SizeLarger, {entry_.name, stated})
                            : ArchiveMessage(ArchiveText::SizeWrong, {entry_.name, stated, std::to_wstring(got)}));
  }
  bool Encrypted() const { return entry_.encryption == EntryEncryption::Traditional; }

 private:
  DataSink& sink_;
  const ZipEntry& entry_;
  uint64_t total_ = 0;
  uint32_t crc_ = 0;
};

// Inflates the blocks into the output through Out, a buffer of kBlockSize.
void Inflate(z_stream& z, uint8_t* out, const ZipEntry& entry, EntryBlocks& blocks, CheckedOutput& output) {
  z.avail_in = 0;
  const auto damaged = [&] {
    return ArchiveError(ZipStatus::DataError, ArchiveMessage(output.Encrypted() ? ArchiveText::DataDamagedEncrypted
                                                                                : ArchiveText::DataDamaged,
                                                             {entry.name}));
  };
  bool inputLeft = true;
  for (;;) {
    if (z.avail_in == 0 && inputLeft) {
      const Block block = blocks.Next();
      inputLeft = block.size > 0;
      z.next_in = const_cast<uint8_t*>(block.data);
      z.avail_in = uInt(block.size);
    }
    z.next_out = out;
    z.avail_out = uInt(EntryReader::kBlockSize);
    const int rc = inflate(&z, Z_NO_FLUSH);
    output.Write(out, EntryReader::kBlockSize - z.avail_out);
    if (rc == Z_STREAM_END) return;
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && !inputLeft) throw damaged();  // the stream ends before its last block
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw damaged();
  }
}

}  // namespace

ReaderScratch::ReaderScratch()
    : inflater_(new Inflater), in_(new uint8_t[kEntryBlockSize]), out_(new uint8_t[kEntryBlockSize]) {}
ReaderScratch::~ReaderScratch() = default;

EntryReader::EntryReader(ByteSource& source, const std::vector<ZipEntry>& entries, std::string password,
                         ReaderScratch& scratch)
    : entries_(entries), password_(std::move(password)), scratch_(scratch) {
  if (ReadAhead::Pays(source, entries))
    blocks_ = std::make_unique<ReadAhead>(source, entries, password_, scratch.in_.get());
  else
    blocks_ = std::make_unique<LocalBlocks>(source, entries, password_, scratch.in_.get());
}

EntryReader::~EntryReader() = default;

void EntryReader::Read(size_t index, DataSink& sink) {
  const ZipEntry& entry = entries_[index];
  CheckSupported(entry);
  const std::unique_ptr<EntryBlocks> blocks = blocks_->Open(index);
  CheckedOutput output(sink, entry);
  if (entry.method == kMethodStored) {
    if (blocks->Length() != entry.uncompressedSize) throw output.SizeError(blocks->Length());
    for (Block block = blocks->Next(); block.size > 0; block = blocks->Next()) output.Write(block.data, block.size);
  } else {
    if (!scratch_.inflater_->Reset())
      throw ArchiveError(ZipStatus::DataError, ArchiveMessage(ArchiveText::NoMemory, {entry.name}));
    Inflate(scratch_.inflater_->z, scratch_.out_.get(), entry, *blocks, output);
  }
  output.Finish();
}
