// Placeholder until the desktop start-up lands.
int main() { return 0; }
