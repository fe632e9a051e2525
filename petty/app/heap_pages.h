#pragma once
// The program's heap keeps the pages it has used. By default the C library
// gives the top of its heap back to the system whenever more than a little
// of it is free, and serves large blocks from maps of their own, unmapped
// when freed: a report or a search frees its rows at its end, and the next
// one faults every page in again (a third of a search's time at 10,000
// vouchers). Set once, at the program's start, by the program itself: a
// library other programs load leaves their heap as they set it.
namespace petty {

// Keeps up to 8 MB of freed heap (and every block below that size in the
// heap itself) for the next use instead of giving it back: more would stay
// with the program after the log-in's large reads.
void keepHeapPages();

}  // namespace petty
