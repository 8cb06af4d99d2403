// "Zelvora.exe": the little demo game the sample package ships. A turtle crosses a pond; the
// arrow keys steer it, Escape ends the demo. It exists so that installing has a real program to
// start from the shortcuts.
#include <windows.h>

#include <cmath>

namespace {

struct Game {
  double x = 120, y = 160, heading = 0;  // heading in radians, 0 = east
  double speed = 2.0;
  int steer = 0;
};

Game g_game;
const UINT_PTR kTimer = 1;

void DrawTurtle(HDC dc, int cx, int cy, double heading) {
  HBRUSH shell = CreateSolidBrush(RGB(46, 125, 50));
  HBRUSH skin = CreateSolidBrush(RGB(139, 195, 74));
  HGDIOBJ oldBrush = SelectObject(dc, skin);
  // Head and four legs, placed around the heading.
  const double parts[5][3] = {{0, 26, 9}, {0.8, 20, 7}, {-0.8, 20, 7}, {2.4, 20, 7}, {-2.4, 20, 7}};
  for (const auto& p : parts) {
    const int px = cx + int(std::cos(heading + p[0]) * p[1]);
    const int py = cy + int(std::sin(heading + p[0]) * p[1]);
    const int r = int(p[2]);
    Ellipse(dc, px - r, py - r, px + r, py + r);
  }
  SelectObject(dc, shell);
  Ellipse(dc, cx - 18, cy - 18, cx + 18, cy + 18);
  SelectObject(dc, oldBrush);
  DeleteObject(shell);
  DeleteObject(skin);
}

void Paint(HWND wnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  RECT rc;
  GetClientRect(wnd, &rc);
  // Draw off screen so the animation does not flicker.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  for (int yy = 0; yy < rc.bottom; yy += 4) {
    RECT band = {0, yy, rc.right, yy + 4};
    const int t = rc.bottom ? yy * 80 / rc.bottom : 0;
    HBRUSH b = CreateSolidBrush(RGB(30 + t / 2, 110 + t, 170 + t / 2));
    FillRect(mem, &band, b);
    DeleteObject(b);
  }
  DrawTurtle(mem, int(g_game.x), int(g_game.y), g_game.heading);
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, RGB(255, 255, 255));
  const wchar_t* help = L"Zelvora Demo  \x2013  Pfeiltasten lenken, Esc beendet";
  TextOutW(mem, 12, 10, help, lstrlenW(help));
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(wnd, &ps);
}

void Step(HWND wnd) {
  RECT rc;
  GetClientRect(wnd, &rc);
  g_game.heading += g_game.steer * 0.08;
  g_game.x += std::cos(g_game.heading) * g_game.speed;
  g_game.y += std::sin(g_game.heading) * g_game.speed;
  // Turn back at the shore.
  if (g_game.x < 30 || g_game.x > rc.right - 30 || g_game.y < 40 || g_game.y > rc.bottom - 30) {
    g_game.heading += 3.14159265358979;
    g_game.x = g_game.x < 30 ? 30 : (g_game.x > rc.right - 30 ? rc.right - 30 : g_game.x);
    g_game.y = g_game.y < 40 ? 40 : (g_game.y > rc.bottom - 30 ? rc.bottom - 30 : g_game.y);
  }
  InvalidateRect(wnd, nullptr, FALSE);
}

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetTimer(wnd, kTimer, 30, nullptr);
      return 0;
    case WM_TIMER:
      Step(wnd);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) DestroyWindow(wnd);
      if (wp == VK_LEFT) g_game.steer = -1;
      if (wp == VK_RIGHT) g_game.steer = 1;
      if (wp == VK_UP && g_game.speed < 6) g_game.speed += 0.5;
      if (wp == VK_DOWN && g_game.speed > 0.5) g_game.speed -= 0.5;
      return 0;
    case WM_KEYUP:
      if (wp == VK_LEFT || wp == VK_RIGHT) g_game.steer = 0;
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(wnd);
      return 0;
    case WM_DESTROY:
      KillTimer(wnd, kTimer);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int show) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(inst, MAKEINTRESOURCE(1));
  wc.lpszClassName = L"ZelvoraGame";
  RegisterClassW(&wc);
  HWND wnd = CreateWindowW(L"ZelvoraGame", L"Zelvora Demo", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, 640, 420, nullptr, nullptr, inst, nullptr);
  if (!wnd) return 1;
  ShowWindow(wnd, show);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
