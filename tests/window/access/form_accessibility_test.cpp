// What a screen reader is told of a form, through what the form answers of
// its painted controls: here a stand-in form, one window that paints a label
// and a button and holds a field that the label names.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/support/accessible_reading.h"
#include "win32/com_ptr.h"
#include "win32/handles.h"
#include "window/access/form_accessibility.h"
#include "window/access/painted_form.h"

namespace marbelo::test {
namespace {

// A form that paints a label and a button on one window, and counts the clicks it is asked to post.
class StandInForm : public win::PaintedForm {
 public:
  // Keeps the one window it paints on; PaintedElements answers an empty list for any other window,
  // so only the host has painted elements.
  explicit StandInForm(HWND host) : host_(host) {}

  // Places are {left, top, right, bottom} in the host's client area, and the list's order gives
  // the child ids: the label is child 1, the button child 2. The last two strings of the button's
  // entry are what the first test reads back as its default action and shortcut; the label has
  // neither.
  std::vector<win::PaintedElement> PaintedElements(HWND window) const override {
    if (window != host_) return {};
    return {{L"Начиная с", ROLE_SYSTEM_STATICTEXT, L"", {8, 48, 60, 61}, STATE_SYSTEM_READONLY},
            {L"Создать", ROLE_SYSTEM_PUSHBUTTON, L"", {344, 49, 481, 84}, 0, L"Press", L"Enter"}};
  }
  // Records the request and reports success. The index counts from zero, so a default action on
  // child 2 arrives here as index 1.
  bool PostElementClick(HWND window, std::size_t index) override {
    clicks.push_back({window, index});
    return true;
  }

  // The defaulted equality compares window and index together, so the vector comparison in the
  // default-action test checks both.
  struct Click {
    HWND window;
    std::size_t index;
    friend bool operator==(const Click&, const Click&) = default;
  };
  std::vector<Click> clicks;

 private:
  HWND host_;
};

// The window's own procedure, as the form's is: it hands WM_GETOBJECT and WM_DESTROY to the accessible objects.
LRESULT CALLBACK HostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  // The reference data is the FormAccessibility pointer given to SetWindowSubclass in SetUp, so
  // that object must stay alive for as long as the subclass is installed.
  auto* accessibility = reinterpret_cast<win::FormAccessibility*>(data);
  if (message == WM_GETOBJECT) {
    // An empty answer falls through to DefSubclassProc, so the system gives its own object for any
    // request the accessibility object does not answer.
    if (const std::optional<LRESULT> answer = accessibility->ClientObject(window, wParam, lParam)) return *answer;
  } else if (message == WM_DESTROY) {
    // Runs while accessibility_ still exists, including when the last test destroys the window
    // early; the objects already handed out are then expected to answer RPC_E_DISCONNECTED.
    accessibility->HostDestroyed(window);
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// Members are built in declaration order. com_ comes first and is destroyed last; host_ exists
// before field_, which is its child, and before form_, which keeps its handle; hosts_ is declared
// before accessibility_ and so outlives it.
class FormAccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_);
    ASSERT_TRUE(field_);
    hosts_ = {host_.get()};
    accessibility_ = std::make_unique<win::FormAccessibility>(form_, hosts_);
    // Subclass id 1 and HostMessage must match the pair that TearDown removes.
    ASSERT_TRUE(::SetWindowSubclass(host_.get(), HostMessage, 1, reinterpret_cast<DWORD_PTR>(accessibility_.get())));
  }
  void TearDown() override {
    // The last test destroys the window itself, so removal is skipped once host_ is empty.
    if (host_) ::RemoveWindowSubclass(host_.get(), HostMessage, 1);
  }
  // Screen position of the host's client origin. accLocation reports screen coordinates, so each
  // client-area place is shifted by it: with an origin of (40, 40), the button's left edge 344 is
  // expected at 384.
  POINT HostOrigin() const {
    POINT origin{0, 0};
    ::ClientToScreen(host_.get(), &origin);
    return origin;
  }

  win::ComApartment com_;
  // A visible 488 by 114 popup, which holds the button's place of 344..481 by 49..84.
  win::UniqueWindow host_{::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 488, 114, nullptr,
                                            nullptr, ::GetModuleHandleW(nullptr), nullptr)};
  // The edit sits under the label's place (y 48 to 61). As a child of host_, the system destroys
  // it with the host.
  HWND field_ = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 8, 64, 81, 19, host_.get(), nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  StandInForm form_{host_.get()};
  // Filled in SetUp, once host_ has a handle.
  std::array<HWND, 1> hosts_{};
  std::unique_ptr<win::FormAccessibility> accessibility_;
};

TEST_F(FormAccessibilityTest, ThePaintedElementsAreTheHostsChildrenWithTheirNamesRolesPlacesAndStates) {
  const ComPtr<IAccessible> object = ClientObject(host_.get());
  ASSERT_TRUE(object);
  const std::vector<ChildReading> children = ReadChildren(object.get());
  ASSERT_EQ(children.size(), 2u);
  const POINT origin = HostOrigin();
  struct Expected {
    const wchar_t* name;
    LONG role;
    LONG state;
    const wchar_t* action;
    const wchar_t* shortcut;
    RECT place;  // in the host's client area
  };
  const Expected expected[] = {
      {L"Начиная с", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY, L"", L"", {8, 48, 60, 61}},
      {L"Создать", ROLE_SYSTEM_PUSHBUTTON, 0, L"Press", L"Enter", {344, 49, 481, 84}},
  };
  // Children come back in id order, so element i is expected as child i + 1.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Reading& reading = children[i].reading;
    const Expected& e = expected[i];
    const std::string what = testing::PrintToString(e.name);
    EXPECT_EQ(children[i].id, static_cast<LONG>(i + 1)) << what;
    EXPECT_EQ(reading.name, e.name);
    EXPECT_EQ(reading.role, e.role) << what;
    EXPECT_EQ(reading.state, e.state) << what;
    EXPECT_EQ(reading.defaultAction, e.action) << what;
    EXPECT_EQ(reading.shortcut, e.shortcut) << what;
    EXPECT_EQ(reading.location.left, origin.x + e.place.left) << what;
    EXPECT_EQ(reading.location.top, origin.y + e.place.top) << what;
    EXPECT_EQ(reading.location.right, origin.x + e.place.right) << what;
    EXPECT_EQ(reading.location.bottom, origin.y + e.place.bottom) << what;
  }

  // Hidden, the same elements are invisible.
  ::ShowWindow(host_.get(), SW_HIDE);
  // The object was fetched before the window was hidden, so this shows that each element's state
  // is worked out when it is read.
  for (const ChildReading& child : ReadChildren(object.get())) {
    EXPECT_NE(child.reading.state & STATE_SYSTEM_INVISIBLE, 0) << testing::PrintToString(child.reading.name);
  }
}

TEST_F(FormAccessibilityTest, ADefaultActionAsksTheFormToPostTheElementsClick) {
  const ComPtr<IAccessible> object = ClientObject(host_.get());
  ASSERT_TRUE(object);
  // Child id 2, the button, must reach the form as window host_ and index 1.
  EXPECT_EQ(object->accDoDefaultAction(ChildId(2)), S_OK);
  EXPECT_EQ(form_.clicks, (std::vector<StandInForm::Click>{{host_.get(), 1}}));
  // The label has no default action: the form is not asked.
  EXPECT_EQ(object->accDoDefaultAction(ChildId(1)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(form_.clicks.size(), 1u);
}

TEST_F(FormAccessibilityTest, AFieldIsNamedAfterItsLabelAndAWindowThatPaintsNothingHasNoObjectOfOurs) {
  // Only the name is given; the role read below is still the system's edit role.
  accessibility_->NameControl(field_, L"Начиная с");
  const ComPtr<IAccessible> field = ClientObject(field_);
  ASSERT_TRUE(field);
  EXPECT_EQ(Read(field.get()).name, L"Начиная с");
  EXPECT_EQ(Read(field.get()).role, ROLE_SYSTEM_TEXT);
  // Asked directly for the field's client object, the accessibility object answers nothing, so the
  // named object read above is the system's own.
  EXPECT_FALSE(accessibility_->ClientObject(field_, 0, static_cast<LPARAM>(OBJID_CLIENT)))
      << "the field is no window that paints elements";
}

TEST_F(FormAccessibilityTest, AnObjectHeldAfterItsWindowIsGoneFailsCleanly) {
  const ComPtr<IAccessible> object = ClientObject(host_.get());
  ASSERT_TRUE(object);
  // Destroying the window sends WM_DESTROY through HostMessage, which calls HostDestroyed before
  // any later call on the held object.
  host_.reset();
  LONG count = -1;
  EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
  EXPECT_EQ(object->accDoDefaultAction(ChildId(2)), RPC_E_DISCONNECTED);
  // Neither failed call reached the form.
  EXPECT_TRUE(form_.clicks.empty());
}

}  // namespace
}  // namespace marbelo::test
