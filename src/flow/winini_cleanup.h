// The numbered backup of WIN.INI, then the product's texts taken out of it.
#pragma once

#include <string>

namespace removecb {

class Program;

void CleanWinIni(Program& program);

// "wininiCb." and the number with at least three digits.
std::string BackupFileName(int number);

}  // namespace removecb
