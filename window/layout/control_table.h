#pragma once
#include <windows.h>

namespace marbelo::win::layout {

// The main window's stored layout at 96 pixels per inch: positions relative
// to the parent's client area, colours as the window shows them.

struct Box {
  int left, top, width, height;
  RECT Rect() const { return {left, top, left + width, top + height}; }
};

constexpr int kFormWidth = 488;
constexpr int kFormHeight = 136;
constexpr POINT kStoredPlace{143, 138};  // holds only until the first show centres the window

constexpr wchar_t kFontFace[] = L"MS Sans Serif";
constexpr wchar_t kFallbackFontFace[] = L"Tahoma";
constexpr int kFontHeight = -11;  // 8 points at 96 pixels per inch

constexpr COLORREF kMoneyGreen = RGB(0xC0, 0xDC, 0xC0);
constexpr COLORREF kNavy = RGB(0x00, 0x00, 0x80);
constexpr COLORREF kGreen = RGB(0x00, 0x80, 0x00);
constexpr COLORREF kBlack = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLabelFace = RGB(0xD4, 0xD0, 0xC8);
constexpr COLORREF kFieldFace = RGB(0xA6, 0xA6, 0xA6);
constexpr COLORREF kGaugeBack = RGB(0xB0, 0x9C, 0x8E);
constexpr COLORREF kGaugeFore = RGB(0x80, 0x80, 0xFF);

// On the window.
constexpr Box kBevel1{0, 0, 488, 22};
constexpr POINT kLabel1At{8, 4};
constexpr POINT kSubjAt{176, 4};
constexpr Box kPanel1{0, 22, 488, 114};
constexpr Box kPanel2{432, 2, 54, 18};

// On Panel1.
constexpr Box kSpeedButton1{344, 49, 137, 35};
constexpr Box kGauge1{8, 89, 473, 17};
constexpr POINT kLabel2At{8, 8};
constexpr POINT kLabel3At{400, 8};
constexpr POINT kLabel4At{8, 48};
constexpr POINT kLabel5At{120, 48};
constexpr POINT kLabel6At{240, 48};
constexpr POINT kLabel7At{248, 8};
constexpr Box kEditEnd{120, 64, 81, 19};
constexpr Box kEditBegin{8, 64, 81, 19};
constexpr Box kEditUrl{8, 24, 385, 19};
constexpr Box kUpDown1{90, 63, 16, 20};
constexpr Box kUpDown2{202, 63, 16, 20};
constexpr Box kEditZero{240, 64, 97, 19};
constexpr Box kEditExt{400, 24, 81, 21};
constexpr int kEditExtItemHeight = 13;
constexpr int kEditExtDropDownCount = 8;

// On Panel2.
constexpr POINT kImage1At{32, 1};
constexpr POINT kImage3At{8, 1};
constexpr int kGlyphSize = 15;

constexpr wchar_t kLabel1Text[] = L"[ Marbelo v 1.0 ]";
constexpr wchar_t kLabel2Text[] = L"URL:  (например http://www.site.ru/pics/)";
constexpr wchar_t kLabel3Text[] = L"Тип файлов";
constexpr wchar_t kLabel4Text[] = L"Начиная с";
constexpr wchar_t kLabel5Text[] = L"Завершая";
constexpr wchar_t kLabel6Text[] = L"Доп. нули в имени";
constexpr wchar_t kLabel7Text[] = L"Dazo MARBELO";
constexpr wchar_t kSpeedButton1Text[] = L"[ Создать ]";
constexpr wchar_t kEditBeginText[] = L"0";
constexpr wchar_t kEditZeroText[] = L"#";
constexpr const wchar_t* kEditExtItems[] = {L".jpg", L".gpeg", L".gif", L".bmp"};

constexpr UINT kTimer1Interval = 200;

}  // namespace marbelo::win::layout
