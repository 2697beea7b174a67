// A shared library that is no host module: it exports no c4d_main.
extern "C" __attribute__((visibility("default"))) int vc_testmodule_noentry() { return 1; }
