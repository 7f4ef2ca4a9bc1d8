// The compact form in which AnimeInfo.Jap keeps the Japanese title, written
// and read in one place.  Runs of characters from U+3000 up open with "#"
// and hold each UTF-16 code unit as its raw high byte and its low byte in
// "%2X" form (an ASCII space inside a run is "000"); outside a run a
// character is stored as in the rest of the catalogue (platform/StoredText.h:
// the Windows-1251 byte where the code page holds it, else a reference), and
// "#" closes a run.  ‹日本› is ‹#eE5g2C›.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zemlato {

// `text` in the compact form.  "#" and "&" are written as their references,
// so that "#" reads back as itself rather than toggling a run, and "&" before
// a run cannot read as the start of a reference.
std::string EncodeJapanese(std::u16string_view text);

// The characters of a compact form; never fails, whatever the bytes:
// - a well-formed reference is its character, inside or outside a run;
// - "#" toggles a run; in a run each complete triple is one code unit
//   ("000" the blank it stands for), and a triple cut short is U+FFFD;
// - every other byte is its Windows-1251 character (an older form wrote
//   "#" as "+", which reads as "+");
// - a surrogate left without its other half becomes U+FFFD.
std::u16string DecodeJapanese(std::string_view form);

// Where a compact form may be cut so that at most `size` bytes are kept
// without splitting a reference or a triple of a run: the largest length up
// to `size` that ends outside both.  A form that fits is kept whole.
std::size_t JapaneseCutLength(std::string_view form, std::size_t size);

}  // namespace zemlato
