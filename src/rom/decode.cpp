// Placeholder until the codec lands.
#include "rom/decode.h"
void DecodeBankReference(const DecodeJob&, std::span<const uint8_t>, BITMAP*) {}
void DecodeBankFast(const DecodeJob&, std::span<const uint8_t>, BITMAP*) {}
// Every bit reads as clear, and an empty span is fine because rom is not accessed.
int TestRomBit(std::span<const uint8_t>, int64_t) { return 0; }
int TestRomBit(int64_t) { return 0; }
// The job has a null layout for every bank.
DecodeJob BankJob(int) { return {}; }
void DecodeBank(int) {}
void SwitchBank(int, int) {}
