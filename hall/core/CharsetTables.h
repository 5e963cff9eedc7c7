#pragma once
// Constant conversion tables, generated from glibc's iconv by tools/gen_charset_tables.py.

#include <cstdint>

namespace charset_tables {

// CP936 single bytes 0x00 to 0x80 (0x80 is the euro sign); bytes from 0x81 are lead bytes (0xFFFE).
extern const uint16_t kGbkSingle[256];
// CP936 pairs: [lead - 0x81][trail]; 0xFFFE where the code page defines no character.
extern const uint16_t kGbkDouble[126][256];
// Reverse table by the code point's high byte (null: no row), indexed by its low byte; 0 = no GBK form
// (U+0000 is handled before the table). Values above 0xFF are two bytes, high byte first.
extern const uint16_t* const kGbkEncode[256];
// Code points of the bytes 0x80 to 0xFF; 0xFFFD where the set defines none.
extern const uint16_t kIso8859_2Upper[128];
extern const uint16_t kIso8859_8Upper[128];

}  // namespace charset_tables
