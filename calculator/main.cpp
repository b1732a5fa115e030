// veltrix: exact assembly index of a molecule by branch and bound.
#include "calculator/front_end.h"

int main(int argc, char** argv) { return veltrixMain(argc, argv); }
