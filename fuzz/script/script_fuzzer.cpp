// Outside bytes through the reader and the replay order; checks what every script must keep.
#include <cstdlib>

#include "uscript.h"

namespace {

class CheckingSink : public ReplaySink {
 public:
  explicit CheckingSink(int lines) : lines_(lines) {}
  int removed = 0;
  void Progress(int position, int count) override {
    if (count != lines_ || position != last_ + 1 || position >= count) std::abort();
    last_ = position;
  }
  // Fails every other step, so that the retry and the kept keys are fuzzed as well.
  StepResult Move(const std::wstring& a, const std::wstring& b) override { Check(a); Check(b); return Next(); }
  StepResult Delete(const std::wstring& f) override { Check(f); return Next(); }
  StepResult DeleteRegKey(const std::wstring& k) override {
    Check(k);
    if (KeyPathNamesRoot(k)) std::abort();
    return Next();
  }
  StepResult DelRen(const std::wstring& f) override { Check(f); return Next(); }
  StepResult RemoveDir(const std::wstring& d) override {
    Check(d);
    ++removed;
    return StepResult::Ok();
  }

 private:
  static void Check(const std::wstring& field) {
    if (field.find_first_of(L";\r\n") != std::wstring::npos) std::abort();
  }
  StepResult Next() { return (++steps_ % 2) ? StepResult::Fail(L"busy") : StepResult::Ok(); }
  int lines_;
  int last_ = 0;
  int steps_ = 0;
};

bool HasSurrogate(const StringList& lines) {
  for (const std::wstring& line : lines)
    for (wchar_t c : line)
      if (c >= 0xD800 && c <= 0xDFFF) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const StringList lines = DecodeScript(std::string(reinterpret_cast<const char*>(data), size));
  CheckingSink sink(static_cast<int>(lines.size()));
  const ReplayReport report = ReplayScript(lines, sink);
  if (report.folders.size() != static_cast<size_t>(sink.removed)) std::abort();
  if (sink.removed >= static_cast<int>(lines.size()) && sink.removed > 0) std::abort();
  // What we write we read back unchanged (lone surrogates cannot survive any encoding).
  if (!HasSurrogate(lines) && DecodeScript(EncodeScript(lines)) != lines) std::abort();
  return 0;
}
