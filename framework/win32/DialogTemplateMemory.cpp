#include "DialogTemplateMemory.h"

#include <windows.h>

#include "WideText.h"

namespace framework {

namespace {

// Predefined numbers for the system's window classes, written through Ordinal in place of a class
// name.
constexpr std::uint16_t kButton = 0x0080;
constexpr std::uint16_t kEdit = 0x0081;
constexpr std::uint16_t kStatic = 0x0082;

class Words {
 public:
  void Word(std::uint16_t value) { words_.push_back(value); }
  void DoubleWord(std::uint32_t value) {
    // Low word first, as little-endian memory needs: 0x00010002 is stored as 0x0002, 0x0001.
    Word(static_cast<std::uint16_t>(value & 0xFFFF));
    Word(static_cast<std::uint16_t>(value >> 16));
  }
  // Negative coordinates keep their bit pattern: -1 is stored as 0xFFFF.
  void Short(int value) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
  void Text(std::string_view utf8) {
    // Text that does not convert becomes "?", so the field is still there; an empty text is just
    // the terminator.
    const std::wstring wide = varnholt::win32::WideFromUtf8(utf8).value_or(L"?");
    for (const wchar_t c : wide) Word(static_cast<std::uint16_t>(c));
    Word(0);
  }
  void Ordinal(std::uint16_t value) {
    // This marker tells the reader that a number follows instead of a string.
    Word(0xFFFF);
    Word(value);
  }
  void AlignToDoubleWord() {
    // Counted from the start of the stream: 13 words end in the middle of a double word and get
    // one of padding.
    if (words_.size() % 2 != 0) Word(0);
  }
  // Moves the words out, so this has to be the last call on the object.
  std::vector<std::uint16_t> Take() { return std::move(words_); }

 private:
  std::vector<std::uint16_t> words_;
};

}  // namespace

Win32ControlStyle StyleOf(ControlKind kind) {
  constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case ControlKind::BlackFrame: return {kStatic, kChild | SS_BLACKFRAME};
    case ControlKind::EtchedHorizontal: return {kStatic, kChild | SS_ETCHEDHORZ};
    case ControlKind::EtchedVertical: return {kStatic, kChild | SS_ETCHEDVERT};
    case ControlKind::Label: return {kStatic, kChild | WS_GROUP | SS_LEFT};
    case ControlKind::LabelNoPrefix: return {kStatic, kChild | WS_GROUP | SS_LEFT | SS_NOPREFIX};
    case ControlKind::Edit: return {kEdit, kChild | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL};
    case ControlKind::PushButton: return {kButton, kChild | WS_TABSTOP | BS_PUSHBUTTON};
    case ControlKind::DefaultPushButton: return {kButton, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON};
    case ControlKind::AutoCheckBox: return {kButton, kChild | WS_TABSTOP | BS_AUTOCHECKBOX};
    case ControlKind::Icon: return {kStatic, kChild | SS_ICON};
  }
  return {kStatic, kChild};
}

std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& dialog) {
  Words out;
  out.Word(1);        // dlgVer
  out.Word(0xFFFF);   // signature: the extended form
  out.DoubleWord(0);  // helpID
  out.DoubleWord(dialog.extendedStyle);
  out.DoubleWord(dialog.style);
  out.Word(static_cast<std::uint16_t>(dialog.controls.size()));
  out.Short(dialog.rect.x);
  out.Short(dialog.rect.y);
  out.Short(dialog.rect.width);
  out.Short(dialog.rect.height);
  out.Word(0);  // no menu
  out.Word(0);  // the standard dialog class
  out.Text(dialog.caption);
  if ((dialog.style & DS_SETFONT) != 0) {
    out.Word(static_cast<std::uint16_t>(dialog.fontPointSize));
    out.Word(FW_NORMAL);
    out.Word(DEFAULT_CHARSET << 8);  // italic 0, then the character set
    out.Text(dialog.fontName);
  }
  for (const ControlTemplate& control : dialog.controls) {
    out.AlignToDoubleWord();
    const Win32ControlStyle style = StyleOf(control.kind);
    out.DoubleWord(0);  // helpID
    out.DoubleWord(0);  // exStyle
    out.DoubleWord(style.style);
    out.Short(control.rect.x);
    out.Short(control.rect.y);
    out.Short(control.rect.width);
    out.Short(control.rect.height);
    out.DoubleWord(static_cast<std::uint32_t>(control.id));  // kNoId is -1, the unnamed static
    out.Ordinal(style.classAtom);
    if (control.kind == ControlKind::Icon) {
      out.Ordinal(static_cast<std::uint16_t>(control.resource));
    } else {
      out.Text(control.text);
    }
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace framework
