#include "imagelist.h"

#include "errors.h"
#include "graphics.h"

TImageList::TImageList(TComponent* owner, std::wstring name, int width, int height)
    : TComponent(owner, std::move(name)), width_(width), height_(height) {
  list_ = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
  if (!list_) throw AppError(L"Cannot create an image list");
}

TImageList::~TImageList() { ImageList_Destroy(list_); }

int TImageList::AddIcon(HICON icon) { return icon ? ImageList_AddIcon(list_, icon) : -1; }

int TImageList::AddIconResource(int id) {
  UniqueIcon icon(static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, width_, height_, LR_DEFAULTCOLOR)));
  return AddIcon(icon.get());
}
