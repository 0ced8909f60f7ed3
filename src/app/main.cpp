/*
 * Hands the command line to RunApplication and returns its result as the exit status.
 */
#include "app/Application.h"

int main(int argc, char** argv) {
    return Voltrix::RunApplication(argc, argv);
}
