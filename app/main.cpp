/*
 * Entry point; passes the command line to runApplication and returns its status.
 */
#include "app/src/Application.h"

int main(int argc, char **argv)
{
    return lumaro::runApplication(argc, argv);
}
