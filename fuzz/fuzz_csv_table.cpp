/*
 * Passes each libFuzzer input to feedCsvTable, which loads it as a table.
 */
#include "fuzz/targets/CsvTableFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedCsvTable({data, size});
    return 0;
}
