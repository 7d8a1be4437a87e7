#pragma once
// The installer's windows are drawn with the project's built-in style definition, carried in the
// program itself (the installer is one file and runs from anywhere).

class ZModule;

// Adds the built-in style definition to the module's resources as "zstyle".
void ZAddInstallerStyle(ZModule& module);
