// The sample catalogue, written once per test program, and a catalogue object on it.
#pragma once
#include <memory>
#include <string>

class TDB61;

namespace liststest {

// Folder of the generated catalogue ("" when the generator is not built).
const std::string &SampleDir();
// A catalogue object opened on the sample in English; null when there is none.
std::unique_ptr<TDB61> OpenSample();

}  // namespace liststest
