#pragma once
// The window's boxes as the user must read them, written out here once for
// the window's suites: the two texts of its own and the boxes' captions.

namespace marbelo::test {

inline constexpr wchar_t kBadNumber[] = L"Некорректно введено число!";
inline constexpr wchar_t kSuccess[] = L"Листинг успешно создан!";
inline constexpr wchar_t kErrorCaption[] = L"Error";
inline constexpr wchar_t kInformationCaption[] = L"Information";

}  // namespace marbelo::test
