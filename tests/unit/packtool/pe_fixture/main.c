/* A Windows program that only exists to be a PE image: the fixture of packtool's PE writer tests. */
int main(void) { return 0; }
