#pragma once
// The program's own reversible scrambler for short texts and small buffers: no key, only a seed chosen by the
// caller, and printable text stays printable. It hides values from casual reading; it is not a cipher.
//
// Text form (printable range L = 32 .. 126, width W = 95), on the text's ANSI bytes:
//   1. F = seed mod W and G = 2·seed mod W, both taken as 0..94 (floor modulo, so negative seeds work too);
//   2. a byte h in the range at position i becomes L + (h − L + F) mod W for odd i, L + (h − L + G) mod W for
//      even i; bytes outside the range stay;
//   3. the byte order is reversed;
//   4. each complete group of three from the start turns left once (b0 b1 b2 -> b1 b2 b0); a last group of one
//      or two bytes stays.
// Encode first turns the text into hexadecimal digits (low digit first, as TStrUtils writes bytes), so its
// output is twice the ANSI byte count and all printable; EncodePrintStr works on the text itself.
//
// Buffer form, with the mask bytes A = M(seed), B = M(2·seed), C = M(3·seed) and −x the byte 256 − x:
//   1. byte k is xor-ed with A, −A, B, −B for k mod 4 = 0, 1, 2, 3;  2. the order is reversed;
//   3. byte k is xor-ed with C for even k, −C for odd k;  4. complete groups of three turn left once.
// The mask rule, frozen since data was first written with it:
//   x = (n mod 2^32) · 2654435761 mod 2^32,  h = x xor (x >> 15),  M(n) = 2 + h mod 253   (so 2 .. 254),
// where n is the 64-bit product (2·seed and 3·seed do not overflow).
//
// Each caller keeps its own fixed seed beside the stored format that uses it; data scrambled under another
// seed or rule cannot be read back.

#include <QString>

namespace TqxEncryption {

QString Encode(const QString& ASource, int AEncryptionSeed);
// An empty text for anything Encode did not make with this seed.
QString Decode(const QString& ASource, int AEncryptionSeed);

QString EncodePrintStr(const QString& ASource, int AEncryptionSeed);
QString DecodePrintStr(const QString& ASource, int AEncryptionSeed);

// In place; a size of 0 or less changes nothing.
void Encode(void* ABuffer, int ABufferSize, int AEncryptionSeed);
void Decode(void* ABuffer, int ABufferSize, int AEncryptionSeed);

}  // namespace TqxEncryption
