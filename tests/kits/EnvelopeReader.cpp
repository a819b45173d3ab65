/*
 * Saves the body as a file in the given folder, runs a Python script on it through the shell and
 * parses what the script prints as JSON.
 */
#include "tests/kits/EnvelopeReader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace report_tests {

nlohmann::json ReadEnvelope(const std::string& folder, const std::string& body) {
  const std::string file = folder + "/envelope.bin";
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the script opens the file.
  std::ofstream(file, std::ios::binary) << body;
  const std::string command = "/usr/bin/python3 " ZOBRIN_SOURCE_DIR "/tests/kits/parse_envelope.py '" + file + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return nlohmann::json::value_t::discarded;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  if (pclose(pipe) != 0) ADD_FAILURE() << "the envelope library refused the body: " << output;
  // With exceptions switched off, output that is not JSON gives a discarded value instead of a
  // throw.
  return nlohmann::json::parse(output, nullptr, false);
}

}  // namespace report_tests
