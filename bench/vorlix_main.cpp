// The program's own main(), plus the exposure probe of bench_minimal watching
// the floating bar. Run in a prepared working directory.
//
//   bench_vorlix_main [--exit-when-exposed]

#include <QApplication>

#include <cstring>

#include "app/vorlix2.h"
#include "bench_common.h"

int main(int argc, char **argv)
{
    const bool exit_when_exposed = argc > 1 && std::strcmp(argv[1], "--exit-when-exposed") == 0;
    QApplication app(argc, argv);
    ExposureProbe probe(exit_when_exposed);
    Vorlix2 window;
    probe.watch(&window);
    window.show();
    return app.exec();
}
