#include "screenshots.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unordered_map>

#include "com.h"
#include "failure.h"
#include "files.h"
#include "syserror.h"

namespace zv::test {

bool Rgb::Near(const Rgb& o, int tolerance) const {
  return std::abs(int(r) - int(o.r)) <= tolerance && std::abs(int(g) - int(o.g)) <= tolerance &&
         std::abs(int(b) - int(o.b)) <= tolerance;
}

std::string ToString(const Rgb& c) {
  char text[8];
  wsprintfA(text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

bool Image::operator==(const Image& o) const {
  return width == o.width && height == o.height && pixels == o.pixels;
}

namespace {

constexpr DWORD kSettleInterval = 100;  // ms between two captures that must agree

uint32_t Key(const Rgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// GDI handles of one capture, released in reverse order.
struct CaptureDc {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  ~CaptureDc() {
    if (previous) SelectObject(memory, previous);
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
};

void Check(HRESULT hr, const char* operation, const std::wstring& subject) {
  if (FAILED(hr)) ThrowError(operation, subject, Narrow(ComErrorText(hr)));
}

}  // namespace

Image CaptureScreenRect(const RECT& wanted) {
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT r{};
  if (!IntersectRect(&r, &wanted, &screen)) ThrowError("capture", L"", "the area is off screen");
  Image image;
  image.width = r.right - r.left;
  image.height = r.bottom - r.top;

  CaptureDc dc;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dc.bitmap = CreateDIBSection(dc.screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc.bitmap) ThrowSystemError("CreateDIBSection", L"");
  dc.previous = SelectObject(dc.memory, dc.bitmap);
  if (!BitBlt(dc.memory, 0, 0, image.width, image.height, dc.screen, r.left, r.top,
              SRCCOPY | CAPTUREBLT))
    ThrowSystemError("BitBlt", L"screen");
  GdiFlush();
  const auto* bgra = static_cast<const uint8_t*>(bits);
  image.pixels.resize(size_t(image.width) * size_t(image.height));
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = {bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]};
  return image;
}

Image CaptureScreen() {
  return CaptureScreenRect({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

Image CaptureWindow(HWND window) {
  RECT r{};
  if (!GetWindowRect(window, &r)) ThrowSystemError("GetWindowRect", L"");
  return CaptureScreenRect(r);
}

Image CaptureSettled(HWND window, DWORD timeout) {
  // Painting is asynchronous in another process; ask it to paint now where it can. A window
  // that shows one flat colour has not been painted yet.
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  Image last = CaptureWindow(window);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  while (std::chrono::steady_clock::now() < deadline) {
    Sleep(kSettleInterval);
    Image next = CaptureWindow(window);
    bool settled = next == last && DistinctColors(next) > 1;
    last = std::move(next);
    if (settled) break;
  }
  return last;
}

Rgb DominantColor(const Image& image) {
  std::unordered_map<uint32_t, size_t> counts;
  for (const Rgb& c : image.pixels) ++counts[Key(c)];
  if (counts.empty()) ThrowError("dominant colour", L"", "empty image");
  auto best = std::max_element(counts.begin(), counts.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  return {uint8_t(best->first >> 16), uint8_t(best->first >> 8), uint8_t(best->first)};
}

size_t CountPixels(const Image& image, const Rgb& color, int tolerance) {
  return size_t(std::count_if(image.pixels.begin(), image.pixels.end(),
                              [&](const Rgb& c) { return c.Near(color, tolerance); }));
}

size_t DistinctColors(const Image& image) {
  std::unordered_map<uint32_t, bool> seen;
  for (const Rgb& c : image.pixels) seen[Key(c)] = true;
  return seen.size();
}

void SavePng(const Image& image, const std::wstring& path) {
  if (image.Empty()) ThrowError("save PNG", path, "empty image");
  CreateFolders(std::filesystem::path(path).parent_path());
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_IWICImagingFactory, factory.Out()),
        "WIC factory", path);
  ComPtr<IWICStream> stream;
  Check(factory->CreateStream(&stream), "WIC stream", path);
  Check(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), "create file", path);
  ComPtr<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), "PNG encoder", path);
  Check(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), "PNG encoder", path);
  ComPtr<IWICBitmapFrameEncode> frame;
  Check(encoder->CreateNewFrame(&frame, nullptr), "PNG frame", path);
  Check(frame->Initialize(nullptr), "PNG frame", path);
  Check(frame->SetSize(UINT(image.width), UINT(image.height)), "PNG size", path);
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  Check(frame->SetPixelFormat(&format), "PNG pixel format", path);
  if (format != GUID_WICPixelFormat24bppBGR)
    ThrowError("PNG pixel format", path, "the encoder does not take 24-bit BGR");
  const UINT stride = UINT(image.width) * 3;
  std::vector<BYTE> rows(size_t(stride) * size_t(image.height));
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    rows[i * 3] = image.pixels[i].b;
    rows[i * 3 + 1] = image.pixels[i].g;
    rows[i * 3 + 2] = image.pixels[i].r;
  }
  Check(frame->WritePixels(UINT(image.height), stride, UINT(rows.size()), rows.data()),
        "PNG pixels", path);
  Check(frame->Commit(), "PNG frame", path);
  Check(encoder->Commit(), "PNG file", path);
}

Image LoadPng(const std::wstring& path) {
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_IWICImagingFactory, factory.Out()),
        "WIC factory", path);
  ComPtr<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                           WICDecodeMetadataCacheOnDemand, &decoder),
        "open image", path);
  GUID container{};
  Check(decoder->GetContainerFormat(&container), "image format", path);
  if (container != GUID_ContainerFormatPng) ThrowError("open image", path, "not a PNG file");
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, &frame), "image frame", path);
  ComPtr<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(&converter), "image converter", path);
  Check(converter->Initialize(frame.p, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom),
        "image converter", path);
  UINT width = 0, height = 0;
  Check(converter->GetSize(&width, &height), "image size", path);
  Image image;
  image.width = int(width);
  image.height = int(height);
  const UINT stride = width * 3;
  std::vector<BYTE> rows(size_t(stride) * height);
  Check(converter->CopyPixels(nullptr, stride, UINT(rows.size()), rows.data()), "image pixels",
        path);
  image.pixels.resize(size_t(width) * height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = {rows[i * 3 + 2], rows[i * 3 + 1], rows[i * 3]};
  return image;
}

}  // namespace zv::test
