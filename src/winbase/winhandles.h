// Owners for the Win32 handles of every layer: each closes what it holds when it goes out of
// scope, and all have the same methods: get, put (for an output parameter; closes what was held
// first), reset, release, and a test for a usable handle.
#pragma once
#include <windows.h>

#include <utility>

// A handle that one function closes; Traits names the handle type, which values are usable and
// the function.
template <class Traits>
class ScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  ScopedHandle() = default;
  explicit ScopedHandle(Handle handle) : handle_(handle) {}
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { reset(); }

  Handle get() const { return handle_; }
  bool valid() const { return Traits::Valid(handle_); }
  explicit operator bool() const { return valid(); }
  Handle* put() {
    reset();
    return &handle_;
  }
  Handle release() { return std::exchange(handle_, Handle()); }
  // Closes what is held now and takes Handle; false when the system reports an error on closing
  // (for a file: its data may not be written).
  bool reset(Handle handle = Handle()) {
    const bool ok = !valid() || Traits::Close(handle_);
    handle_ = handle;
    return ok;
  }

 private:
  Handle handle_ = Handle();
};

namespace handle_traits {

// Kernel objects say "none" in two ways: CreateFileW and FindFirstFileW with
// INVALID_HANDLE_VALUE, most others with null.
inline bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

struct Kernel {
  using Handle = HANDLE;
  static bool Valid(HANDLE handle) { return Usable(handle); }
  static bool Close(HANDLE handle) { return CloseHandle(handle) != FALSE; }
};
struct Find {
  using Handle = HANDLE;
  static bool Valid(HANDLE handle) { return Usable(handle); }
  static bool Close(HANDLE handle) { return FindClose(handle) != FALSE; }
};
struct Registry {  // never one of the predefined roots
  using Handle = HKEY;
  static bool Valid(HKEY key) { return key != nullptr; }
  static bool Close(HKEY key) { return RegCloseKey(key) == ERROR_SUCCESS; }
};
struct Module {
  using Handle = HMODULE;
  static bool Valid(HMODULE module) { return module != nullptr; }
  static bool Close(HMODULE module) { return FreeLibrary(module) != FALSE; }
};
struct Local {
  using Handle = HLOCAL;
  static bool Valid(HLOCAL memory) { return memory != nullptr; }
  static bool Close(HLOCAL memory) { return LocalFree(memory) == nullptr; }
};
template <class T>
struct GdiObject {
  using Handle = T;
  static bool Valid(T object) { return object != nullptr; }
  static bool Close(T object) { return DeleteObject(object) != FALSE; }
};
struct Icon {
  using Handle = HICON;
  static bool Valid(HICON icon) { return icon != nullptr; }
  static bool Close(HICON icon) { return DestroyIcon(icon) != FALSE; }
};

}  // namespace handle_traits

using KernelHandle = ScopedHandle<handle_traits::Kernel>;  // file, token, process, thread
using FindHandle = ScopedHandle<handle_traits::Find>;      // FindFirstFileW
using RegKey = ScopedHandle<handle_traits::Registry>;
using UniqueModule = ScopedHandle<handle_traits::Module>;  // LoadLibrary
using LocalMemory = ScopedHandle<handle_traits::Local>;    // what the system hands over for LocalFree
using UniqueFont = ScopedHandle<handle_traits::GdiObject<HFONT>>;
using UniqueBrush = ScopedHandle<handle_traits::GdiObject<HBRUSH>>;
using UniqueBitmap = ScopedHandle<handle_traits::GdiObject<HBITMAP>>;
using UniqueIcon = ScopedHandle<handle_traits::Icon>;

// A COM interface pointer.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(ComRef&& other) noexcept : ptr_(other.release()) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { reset(); }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  bool valid() const { return ptr_ != nullptr; }
  explicit operator bool() const { return valid(); }
  T** put() {
    reset();
    return &ptr_;
  }
  // For CoCreateInstance and QueryInterface.
  void** put_void() { return reinterpret_cast<void**>(put()); }
  T* release() { return std::exchange(ptr_, nullptr); }
  void reset(T* ptr = nullptr) {
    if (ptr_) ptr_->Release();
    ptr_ = ptr;
  }

 private:
  T* ptr_ = nullptr;
};
