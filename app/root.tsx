import HistoryWindowPage from "./page";
import RootLayout from "./layout";

export function App() {
  return (
    <RootLayout>
      <HistoryWindowPage />
    </RootLayout>
  );
}
