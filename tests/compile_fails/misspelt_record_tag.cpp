// Must not build: a record kind named by a tag that is none of the ten. The test that compiles
// this file passes only when the compiler stops at the tag.
#include "store/record_store.h"

bool FetchMisspelt(lectern::store::RecordStore& store) {
  return lectern::store::FetchRecord(store, 0, "XKZ");
}
