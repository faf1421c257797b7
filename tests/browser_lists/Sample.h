// The sample catalogue, written once per test program, and a catalogue object on it.
#pragma once
#include <memory>
#include <string>

class TDB61;

namespace liststest {

// Folder of the generated catalogue (300 products), without a final "/"; a
// generator that fails is a test failure.
const std::string &SampleDir();
// A catalogue object opened on the sample in English; null when it cannot be opened.
std::unique_ptr<TDB61> OpenSample();

}  // namespace liststest
