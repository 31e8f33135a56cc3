// A stand-in for the user.exe of Windows 3.1 or Windows 95: nothing but its
// version data (user_exe.rc) matters.
int main() { return 0; }
