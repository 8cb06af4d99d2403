// Image lists: small glyphs that buttons show.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "component.h"

class TImageList : public TComponent {
 public:
  // An empty list of Width x Height images, owned by Owner.
  TImageList(TComponent* owner, std::wstring name, int width = 16, int height = 16);
  ~TImageList() override;
  HIMAGELIST Handle() const { return list_; }
  int Count() const { return ImageList_GetImageCount(list_); }
  // Adds a copy of Icon; returns its index, -1 on failure.
  int AddIcon(HICON icon);
  // Adds the icon resource Id of this program at the list's size; returns its index, -1 when
  // the resource is missing.
  int AddIconResource(int id);

 private:
  HIMAGELIST list_;
  int width_, height_;
};
