#pragma once

// Keeps the memory of a thrown-away map for the next one. A big map is
// tens of megabytes of small and large blocks; by default the C library
// hands freed memory straight back to the system, and the next load (or a
// merge, or undoing a clear by loading again) pays a page fault for every
// page it touches. Call once at start-up.
void KeepFreedMemoryForReuse();

// Gives the memory that freed blocks leave behind back to the system. Called
// when a big map goes away, so that the editor does not keep the memory of
// the biggest map it ever held for the rest of the run.
void ReturnFreedMemory();
