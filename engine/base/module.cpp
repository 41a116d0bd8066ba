// libtavrel, the display engine. Its exported interface is declared in api/tavrel.h; everything else stays hidden.
namespace tavrel {
int g_engineModuleLoaded = 1;
}
