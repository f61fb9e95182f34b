// A program with both faults that the import check of the build must refuse:
// a DLL beyond the allowed ones imported directly (winmm), and, in the 32-bit
// build, a delay-loaded function called only through its import pointer
// (dllimport), whose stub GNU ld then drops, leaving the pointer null.
extern "C" {
__declspec(dllimport) unsigned long __stdcall timeGetTime();
__declspec(dllimport) int __stdcall GetRTTAndHopCount(unsigned long address, unsigned long* hops, unsigned long maxHops,
                                                      unsigned long* rtt);
}

int main(int argc, char**) {
    // Never called: the program is only linked and looked at.
    if (argc > 99) {
        unsigned long hops = 0;
        unsigned long rtt = 0;
        return GetRTTAndHopCount(0, &hops, 1, &rtt) + static_cast<int>(timeGetTime());
    }
    return 0;
}
