// What a window is: its definition (attributes and controls, in twips) and
// its run-time state and handlers. Window systems draw forms and deliver
// events to them; the logic lives in the handlers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace removecb {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kBlack{0, 0, 0};

enum class FrameStyle { Sizable, None, FixedDialog };
enum class ControlKind { Label, Button, Line };
enum class Alignment { Left, Center, Right };

struct FontDef {
  std::string face;  // empty: the platform's default font
  int points = 0;    // 0: the default size
  bool bold = false;
};

struct ControlDef {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string text;  // buttons: "&" marks the access key
  // Labels and buttons: left, top, width, height. Lines: x1, y1, x2, y2.
  int left = 0, top = 0, width = 0, height = 0;
  Alignment alignment = Alignment::Left;
  FontDef font;
  std::optional<Rgb> textColor;   // none: the default colour
  std::optional<Rgb> background;  // none: transparent
  std::optional<Rgb> lineColor;   // lines; none: the default line colour
  int lineWidthPixels = 1;
  int tabIndex = -1;  // -1: takes no focus
  bool visible = true;
  bool activationMark = false;  // the button that Esc presses
  bool hourglassPointer = false;
};

struct FormDef {
  std::string name;
  std::string title;
  FrameStyle frame = FrameStyle::Sizable;
  int clientWidth = 0, clientHeight = 0;  // twips
  Rgb background = kLightGrey;
  bool icon = false;
  bool keyPreview = false;
  bool hourglassPointer = false;
  std::vector<ControlDef> controls;
};

struct KeyEvent {
  int code = 0;  // virtual-key code
  bool shift = false, ctrl = false, alt = false;
};

inline constexpr int kVkTab = 9;
inline constexpr int kVkReturn = 13;
inline constexpr int kVkEscape = 27;
inline constexpr int kVkSpace = 32;

struct ControlState {
  std::string text;
  std::string tag;
  bool visible = true;
};

class Form {
 public:
  explicit Form(FormDef def);
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const FormDef& def() const { return def_; }
  const std::string& name() const { return def_.name; }

  // Run-time state: position in twips, lifecycle, controls.
  int left = 0, top = 0;
  bool loaded = false;
  bool visible = false;
  int focus = -1;  // index of the control with the focus, -1 for none

  ControlState& control(std::string_view name);
  const ControlState& control(std::string_view name) const;
  int indexOf(std::string_view name) const;  // -1 when absent
  const std::vector<ControlState>& controls() const { return controls_; }
  // Back to the texts of the definition (a form loaded anew).
  void reset();

  // Handlers.
  virtual void created() {}
  // Key preview: true when the handler consumed the key.
  virtual bool keyDown(const KeyEvent&) { return false; }
  virtual void click(std::string_view /*control*/) {}
  virtual void unloaded() {}

 private:
  FormDef def_;
  std::vector<ControlState> controls_;
};

}  // namespace removecb
