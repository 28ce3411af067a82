#include <cstdio>

int main() {
    std::puts("velmora: the scripted host is on its way");
    return 0;
}
