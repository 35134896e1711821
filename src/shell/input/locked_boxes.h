#pragma once

// A box that takes no typed keys takes no text from an input method either, which is
// how Chinese is typed: neither a committed text nor one being composed. Qt 6.4's
// read-only line edit takes a committed text as if it were typed (项目 then showed
// 月租车位水费 while 月租车位 was stored), and says it takes input methods. Every
// read-only line, multi-line and spin box of the program, whoever made it and
// whenever it was locked, says it takes none, so that the platform sends it none,
// and drops what comes all the same. Boxes that take keys keep their input methods.
//
// Installs once for the application, however often it is called.
void LockedBoxesTakeNoInputMethods();
