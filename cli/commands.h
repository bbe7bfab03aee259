#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Exit statuses of kirumsg.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // bad input, a request or reply that the message refused, or a write error
constexpr int kExitUsage = 2;

// Each takes the arguments after the command's name; `in` is what "-" reads.
int RunCompose(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunDecode(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunSimulate(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunMakeReply(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The whole tool, given the arguments after the program's name.
int RunKirumsg(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
