// Host keys to BIOS codes: every key the editor's key map and its dialogs read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/regs.h"
#include "tests/test_support.h"

namespace {
// The character comes already resolved by the host, so '+' arrives as '+' and no Shift flag is
// needed to say which key made it.
HostKey text(char ch) { return HostKey{HostKeyName::Text, ch}; }
HostKey named(HostKeyName name) { return HostKey{name}; }
// For letter keys the third value is Alt and the fourth Ctrl; the letter may come in either case,
// as 'x' and 'X' both give scan code 0x2D with Alt.
HostKey alt_letter(char ch) { return HostKey{HostKeyName::Letter, ch, true, false}; }
HostKey ctrl_letter(char ch) { return HostKey{HostKeyName::Letter, ch, false, true}; }
// The key is taken by value, changed and handed back, so these helpers work on temporaries and can
// be nested, as in with_shift(with_ctrl(named(N::Tab))).
HostKey with_alt(HostKey key) {
    key.alt = true;
    return key;
}
HostKey with_ctrl(HostKey key) {
    key.ctrl = true;
    return key;
}
HostKey with_shift(HostKey key) {
    key.shift = true;
    return key;
}
}  // namespace

// One row holds one host key and the two bytes it must give. A wrong row is reported by its label
// and the rest are still checked.
TEST(KeyTranslation, EveryKeyOfTheKeyMapGetsItsBiosCodes) {
    struct Case {
        const char* what;
        HostKey key;
        BiosKey bios;
    };
    using N = HostKeyName;
    // Plain text keeps its character and has scan code 0, while extended keys have ASCII 0 and are
    // told apart by the scan code alone. Ctrl with a letter gives the letter's place in the
    // alphabet: Z is the 26th, hence 0x1A. Ctrl+H and Backspace share ASCII 0x08, so only the scan
    // codes 0x23 and 0x0E separate them. With Tab, Shift wins over Ctrl: both held give 0x0F, not
    // 0x94.
    const std::vector<Case> cases = {
        {"Enter", named(N::Enter), {0x0D, 0x1C}},
        {"Space", text(' '), {0x20, 0}},
        {"Esc", named(N::Escape), {0x1B, 0x01}},
        {"Backspace", named(N::Backspace), {0x08, 0x0E}},
        {"Tab", named(N::Tab), {0x09, 0x0F}},
        {"+ (shifted =)", text('+'), {'+', 0}},
        {"=", text('='), {'=', 0}},
        {"-", text('-'), {'-', 0}},
        {"_ (shifted -)", text('_'), {'_', 0}},
        {"B", text('B'), {'B', 0}},
        {"b", text('b'), {'b', 0}},
        {"c", text('c'), {'c', 0}},
        {"E", text('E'), {'E', 0}},
        {"f", text('f'), {'f', 0}},
        {"L", text('L'), {'L', 0}},
        {"m", text('m'), {'m', 0}},
        {"digit 7", text('7'), {'7', 0}},
        {"Alt+B", alt_letter('b'), {0, 0x30}},
        {"Alt+C", alt_letter('c'), {0, 0x2E}},
        {"Alt+E", alt_letter('e'), {0, 0x12}},
        {"Alt+F", alt_letter('f'), {0, 0x21}},
        {"Alt+H", alt_letter('h'), {0, 0x23}},
        {"Alt+L", alt_letter('l'), {0, 0x26}},
        {"Alt+M", alt_letter('m'), {0, 0x32}},
        {"Alt+X", alt_letter('x'), {0, 0x2D}},
        {"Alt+X with Shift", alt_letter('X'), {0, 0x2D}},
        {"Alt+A", alt_letter('a'), {0, 0x1E}},
        {"Alt+Z", alt_letter('z'), {0, 0x2C}},
        {"Ctrl+A", ctrl_letter('a'), {0x01, 0x1E}},
        {"Ctrl+H", ctrl_letter('h'), {0x08, 0x23}},
        {"Ctrl+Z", ctrl_letter('z'), {0x1A, 0x2C}},
        {"Up", named(N::Up), {0, 0x48}},
        {"Left", named(N::Left), {0, 0x4B}},
        {"Right", named(N::Right), {0, 0x4D}},
        {"Down", named(N::Down), {0, 0x50}},
        {"Home", named(N::Home), {0, 0x47}},
        {"End", named(N::End), {0, 0x4F}},
        {"Page Up", named(N::PageUp), {0, 0x49}},
        {"Page Down", named(N::PageDown), {0, 0x51}},
        {"Insert", named(N::Insert), {0, 0x52}},
        {"Delete", named(N::Delete), {0, 0x53}},
        {"F1", named(N::F1), {0, 0x3B}},
        {"F2", named(N::F2), {0, 0x3C}},
        {"F3", named(N::F3), {0, 0x3D}},
        {"F10", named(N::F10), {0, 0x44}},
        {"F11", named(N::F11), {0, 0x85}},
        {"F12", named(N::F12), {0, 0x86}},
        {"Ctrl+F2 is F2", with_ctrl(named(N::F2)), {0, 0x3C}},
        {"Ctrl+Page Down", with_ctrl(named(N::PageDown)), {0, 0x76}},
        {"Ctrl+Page Up", with_ctrl(named(N::PageUp)), {0, 0x84}},
        {"Ctrl+Tab", with_ctrl(named(N::Tab)), {0, 0x94}},
        {"Shift+Tab", with_shift(named(N::Tab)), {0, 0x0F}},
        {"Ctrl+Shift+Tab", with_shift(with_ctrl(named(N::Tab))), {0, 0x0F}},
        {"Page Down with Shift", with_shift(named(N::PageDown)), {0, 0x51}},
        // What the BIOS puts nothing in the buffer for.
        {"text typed with Alt held", with_alt(text('x')), NO_BIOS_KEY},
        {"text typed with Ctrl held", with_ctrl(text('x')), NO_BIOS_KEY},
        {"a plain letter key (its text comes instead)", HostKey{N::Letter, 'x'}, NO_BIOS_KEY},
        {"Alt+Up", with_alt(named(N::Up)), NO_BIOS_KEY},
        {"Alt+F4", with_alt(named(N::F4)), NO_BIOS_KEY},
        {"a control character as text", text('\x07'), NO_BIOS_KEY},
        {"DEL as text", text('\x7F'), NO_BIOS_KEY},
        {"a UTF-8 byte of text beyond ASCII", text('\xC3'), {0xC3, 0}},
        {"Alt with a non-letter key", alt_letter('1'), NO_BIOS_KEY},
    };
    for (const Case& c : cases) {
        BiosKey got = bios_key_of(c.key);
        // Both bytes count: Tab and Shift+Tab have the same scan code 0x0F and differ only in
        // ASCII, 0x09 against 0.
        EXPECT_EQ(got.ascii, c.bios.ascii) << c.what;
        EXPECT_EQ(got.scan, c.bios.scan) << c.what;
    }
}

// Follows keys from the host through the buffer to a DOS read, where a program sees single bytes
// and not pairs of codes.
TEST(KeyTranslation, AnExtendedKeyIsReadAsZeroThenItsScanCode) {
    fresh_machine();
    keyboard_host_key(alt_letter('x'));
    keyboard_host_key(text('+'));
    keyboard_host_key(with_alt(named(HostKeyName::Up)));  // puts nothing in the buffer
    // Keys are counted, not bytes: Alt+X is one key here although it takes two reads below.
    EXPECT_EQ(keyboard_keys_waiting(), 2);
    std::vector<int> read;
    // Two keys need three reads: Alt+X gives 0 and then 0x2D, and '+' gives its character alone,
    // since its ASCII byte is not 0.
    for (int i = 0; i < 3; ++i) {
        Regs r;
        // DOS function 07h reads a character without echo and returns it in AL.
        r.set_ah(0x07);
        int21(r);
        read.push_back(r.al());
    }
    EXPECT_EQ(read, (std::vector<int>{0, 0x2D, '+'}));
}
