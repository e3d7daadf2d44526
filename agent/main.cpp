// The agent application's entry. It starts and ends at once until its controller arrives.
int main() {
    return 0;
}
