#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

// Runs the built program through the shell; what reaches the pipe (standard
// output unless `redirect` says otherwise) and the exit status.
std::pair<std::string, int> RunProgram(const std::string& args, const std::string& redirect = "2>/dev/null") {
  const std::string command = std::string(KIRUMSG_PROGRAM) + " " + args + " " + redirect;
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(Program, ExitStatusAndRawOutput) {
  const auto [body, ok] = RunProgram("compose --naming 1001 --src-id C01");
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(body.size(), 161u);
  EXPECT_EQ(body.substr(body.size() - 12), "</Message>\r\n");

  EXPECT_EQ(RunProgram("compose --naming A:B").second, 1);
  EXPECT_EQ(RunProgram("decode /nonexistent/reply.bin").second, 1);
  EXPECT_EQ(RunProgram("decode").second, 2);
  EXPECT_EQ(RunProgram(std::string("decode ") + TARNIK_SAMPLE_REPLY).second, 0);
  EXPECT_EQ(RunProgram(std::string("decode - < ") + TARNIK_SAMPLE_REPLY).second, 0);
}

// Output that never reached its file is a failure, whatever the command.
TEST(Program, WriteErrorsFail) {
  for (const std::string& args : {std::string("decode ") + TARNIK_SAMPLE_REPLY, std::string("compose --naming 1001"),
                                 std::string("--version")}) {
    SCOPED_TRACE(args);
    const auto [err, status] = RunProgram(args, "2>&1 >/dev/full");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "kirumsg: cannot write standard output: No space left on device\n");
  }
}

}  // namespace
