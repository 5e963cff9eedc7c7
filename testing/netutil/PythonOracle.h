#pragma once
// Python's standard library (hashlib, zlib, ...) as an independent oracle: runs a short script under
// the interpreter the build found (HC_PYTHON), with one input file, and returns what it prints.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Runs `script` with the path of a file holding `input` as sys.argv[1]. Returns false when the
// interpreter cannot be started or exits non-zero; stdout is binary-safe.
bool runPython(const std::string& python, const std::string& script, const std::string& input,
               std::string& stdoutBytes);

// Frames several messages into one input: each as a 4-byte little-endian length and its bytes.
// The script side reads them with readRecords() from kPythonRecordReader.
std::string packRecords(const std::vector<std::string>& messages);
extern const char* const kPythonRecordReader;

// Deterministic pseudo-random bytes for test inputs (xorshift; not for anything secret).
std::string pseudoRandomBytes(size_t n, uint32_t seed);

}  // namespace testing_support
