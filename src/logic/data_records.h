// The answers of the input fields: item texts packed into the DAT records of a field's chain,
// ItemWidth bytes to a slot and 255 div ItemWidth slots to a record. Both operations work on the
// field in the INP current-record buffer; answers change the records in memory only and last for
// the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/counters.h"
#include "screen/messages.h"
#include "store/record_store.h"

namespace lectern::logic {

// Item texts handed in and out hold at most this many characters.
inline constexpr size_t kDataItemMaxChars = 40;

// The item's text (at most 40 characters) of the field in the INP current-record buffer. The
// text is seen where it lies, in the DAT current-record buffer, so that showing answers copies
// nothing: it holds until the next DAT fetch.
std::string_view GetDataItem(store::RecordStore& store, int16_t item);

// Stores the text (at most 40 characters, never longer than the field's ItemWidth) as the
// item of the field in the INP current-record buffer, extending its DAT chain as needed.
void PutDataItem(store::RecordStore& store, const screen::Display& display, std::string_view text,
                 int16_t item);

// The item number that a FirstItem or LastItem field stands for: the value itself from 1 on, else
// the value of counter -stored rounded half away from zero. A counter value past the 16-bit range
// gives the nearest 16-bit number.
int16_t ResolveItem(const numbers::Counters& counters, int16_t stored);

}  // namespace lectern::logic
