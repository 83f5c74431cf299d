// The memory of big pieces of work, handed back to the system once they are done.
#pragma once

/// Has blocks of a quarter of a megabyte and more mapped on their own, so that each goes back
/// to the system when freed. The C library would otherwise raise that threshold to the size
/// of the first big block freed, and blocks of that size (a list's lines, a re-index's work)
/// would then stay in the heap for good. Called once, at start.
void MapBigBlocksAlone();

/// Hands back to the system the memory freed by a big piece of work (a re-index, a call log
/// read and shown whole), which the C library would otherwise keep for the process.
void GiveBackFreedMemory();
