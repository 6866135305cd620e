// quorlin: the viewer. The one application object, and the entry that runs it.
#include "app/QuorlinApp.h"

CQuorlinApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
