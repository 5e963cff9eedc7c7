/*
 * Runs a Python script on test input and builds that input. packRecords() frames messages,
 * runPython() puts script and input into files of a TempDir and collects stdout, and readRecords()
 * from kPythonRecordReader, which the script text must include, splits the frames again.
 */
#include "testing/netutil/PythonOracle.h"

#include <sys/wait.h>

#include <cstdio>

#include "testing/TempDir.h"

namespace testing_support {

const char* const kPythonRecordReader =
    "import struct, sys\n"
    "def readRecords(path):\n"
    "    data = open(path, 'rb').read()\n"
    "    out, i = [], 0\n"
    "    while i < len(data):\n"
    "        (n,) = struct.unpack_from('<I', data, i)\n"
    "        out.append(data[i + 4:i + 4 + n])\n"
    "        i += 4 + n\n"
    "    return out\n";

bool runPython(const std::string& python, const std::string& script, const std::string& input,
               std::string& stdoutBytes) {
    stdoutBytes.clear();
    TempDir dir;
    if (!dir.write("oracle.py", script) || !dir.write("input.bin", input)) return false;
    // The quotes keep paths with spaces whole in the shell; a path must hold no single quote.
    const std::string cmd =
        "'" + python + "' '" + dir.file("oracle.py") + "' '" + dir.file("input.bin") + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return false;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) stdoutBytes.append(buf, got);
    // Stdout is read to its end first, so the script cannot hang on a full pipe while pclose()
    // waits.
    const int status = pclose(p);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string packRecords(const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& m : messages) {
        const uint32_t n = static_cast<uint32_t>(m.size());
        // Low byte first, as '<I' reads it: a length of 258 gives 02 01 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        out += m;
    }
    return out;
}

std::string pseudoRandomBytes(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    // Xorshift never leaves a zero state, so seed 0 is replaced.
    uint32_t x = seed != 0 ? seed : 0x9E3779B9u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>(x >> 24);
    }
    return out;
}

}  // namespace testing_support
