// Colours on screen and screenshots as PNG files.
#include "fixture.h"

namespace zv::e2e {
namespace {

using namespace fixture;

const Rgb kGreenRgb = Rgb::FromColorRef(kGreen);
const Rgb kRedRgb = Rgb::FromColorRef(kRed);
const Rgb kBlueRgb = Rgb::FromColorRef(kBlue);

Image Make(int width, int height, std::vector<Rgb> pixels) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  return image;
}

TEST(ImageColours, DominantAndCounted) {
  const Rgb a{10, 20, 30}, b{200, 0, 0}, c{205, 4, 0};
  Image image = Make(3, 2, {a, b, a, c, a, b});
  EXPECT_EQ(DominantColor(image), a);
  EXPECT_EQ(CountPixels(image, b), 2u);
  EXPECT_EQ(CountPixels(image, b, 5), 3u) << "the tolerance takes in the near colour";
  EXPECT_EQ(CountPixels(image, b, 4), 2u);
  EXPECT_EQ(DistinctColors(image), 3u);
  EXPECT_EQ(ToString(b), "#C80000");
}

class Png : public ScenarioTest {};

TEST_F(Png, KeepsEveryPixelInPlace) {
  // No two pixels alike and no channel alike: a swapped channel, row or column shows.
  Image image = Make(3, 2, {{1, 2, 3}, {40, 50, 60}, {70, 80, 90},
                            {100, 110, 120}, {130, 140, 150}, {160, 170, 255}});
  std::wstring path = ScratchPath(L"sub\\six.png");
  SavePng(image, path);
  std::string bytes = ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  Image back = LoadPng(path);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_TRUE(back == image);
}

TEST_F(Png, LoadRefusesWhatIsNotAPng) {
  std::wstring path = ScratchPath(L"not.png");
  WriteFileBytes(path, "plain text, not a picture");
  EXPECT_THROW(LoadPng(path), DriverError);
  EXPECT_THROW(SavePng(Image{}, ScratchPath(L"empty.png")), DriverError);
}

using Colours = FixtureTest;

TEST_F(Colours, BackgroundOfAnEditFollowsTheProgram) {
  StartFixture();
  Main().BringToFront();
  Window edit = Control(kFreeEdit);
  struct {
    const char* step;
    Rgb expected;
  } const steps[] = {{"at start", kGreenRgb}, {"after Low", kRedRgb}, {"after Low again", kGreenRgb}};
  bool first = true;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (!first) Control(kLowButton).Click();
    first = false;
    Rgb last;
    bool seen = PollUntil([&] { return (last = ControlBackground(edit)) == s.expected; });
    EXPECT_TRUE(seen) << "background " << ToString(last) << ", wanted " << ToString(s.expected);
  }
}

TEST_F(Colours, TextColourOfALabelIsCounted) {
  StartFixture();
  Main().BringToFront();
  const Rgb face = Rgb::FromColorRef(GetSysColor(COLOR_BTNFACE));
  struct {
    int id;
    Rgb background;
    size_t minBlue, maxBlue;
  } const labels[] = {
      {kBlueLabel, face, 20, SIZE_MAX},
      {kPlainLabel, face, 0, 0},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.id);
    Window label = Control(l.id);
    ASSERT_TRUE(PollUntil([&] { return ControlBackground(label) == l.background; }))
        << ToString(ControlBackground(label));
    size_t blue = CountControlPixels(label, kBlueRgb, 16);
    EXPECT_GE(blue, l.minBlue);
    EXPECT_LE(blue, l.maxBlue);
  }
}

using Screenshots = FixtureTest;

TEST_F(Screenshots, OfAWindowShowWhatIsOnScreen) {
  StartFixture();
  std::wstring path = Screenshot(Main(), L"main");
  EXPECT_NE(path.find(L"\\screens\\Screenshots\\OfAWindowShowWhatIsOnScreen-main.png"),
            std::wstring::npos)
      << Narrow(path);
  Image shot = LoadPng(path);
  RECT r = Main().Rect();
  ASSERT_EQ(shot.width, r.right - r.left);
  ASSERT_EQ(shot.height, r.bottom - r.top);
  EXPECT_GT(DistinctColors(shot), 20u) << "a blank or flat picture";
  // The green edit is where the window has it, not mirrored or shifted.
  RECT edit = Control(kFreeEdit).ClientRectOnScreen();
  int x = (edit.left + edit.right) / 2 - r.left, y = edit.top + 2 - r.top;
  EXPECT_EQ(shot.At(x, y), kGreenRgb) << ToString(shot.At(x, y));
  EXPECT_NE(shot.At(x, shot.height - 1 - y), kGreenRgb);
}

TEST_F(Screenshots, OfTheScreenCoverTheScreen) {
  StartFixture();
  CaptureSettled(Main());
  Image shot = LoadPng(ScreenshotOfScreen(L"screen"));
  EXPECT_EQ(shot.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(shot.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(DistinctColors(shot), 20u);
}

}  // namespace
}  // namespace zv::e2e
